# With CMAKE_UNITY_BUILD (the Windows run of run-tests.sh turns it on to keep its cold cross
# build short) several sources share one translation unit.  These files define a helper of
# their own under a name that a batch neighbour uses too, so each is compiled alone.
if(CMAKE_UNITY_BUILD)
  set_source_files_properties(src/core/actions/action_rows.cpp DIRECTORY src/core/actions
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set_source_files_properties(src/core/config/user_prefs.cpp DIRECTORY src/core/config
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(PRAVEX_BUILD_TESTS)
    set_source_files_properties(
      tests/core/clients/index_test.cpp tests/core/config/object_stream_test.cpp
      tests/core/config/prefs_dict_test.cpp tests/core/config/user_prefs_test.cpp
      tests/core/rawfile/recording_builder_test.cpp
      DIRECTORY tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endif()
