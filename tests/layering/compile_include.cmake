# Compiles a file that holds one include, with the include folders a module builds with,
# and fails unless the outcome is the expected one (EXPECT is "found" or "missing").
# Run by CTest: cmake -DCXX=... -DINCLUDES=a|b|c -DHEADER=config/ini.hpp -DEXPECT=missing
#               -DWORK=folder -P compile_include.cmake
string(REPLACE "|" ";" _dirs "${INCLUDES}")
set(_args)
foreach(_dir IN LISTS _dirs)
  list(APPEND _args "-I${_dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" _stem)
set(_source "${WORK}/${_stem}.cpp")
file(WRITE "${_source}" "#include \"${HEADER}\"\n")
execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only ${_args} "${_source}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_rc EQUAL 0)
  set(_got found)
elseif(_out MATCHES "No such file or directory")
  set(_got missing)
else()
  message(FATAL_ERROR "${HEADER} failed for another reason:\n${_out}")
endif()
if(NOT _got STREQUAL EXPECT)
  message(FATAL_ERROR "${HEADER}: expected ${EXPECT}, got ${_got}\n${_out}")
endif()
