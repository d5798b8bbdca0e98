// A file attached to a finished PDF/A-1b document by an appended update: the original bytes
// stay as they were, the new trailer chains to the old table, the catalog's new revision
// points at the attachment and at an XMP packet declaring part 3.  Damaged or unexpected
// documents are refused with the cause and the byte where it was found, never read past
// their end.
#include "report/pdf_attachment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pravex::report {
namespace {

const char* const kXmp =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF>"
    "<rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" pdfaid:part=\"1\" "
    "pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";

// A small document laid out as Qt writes one: objects, a classic table, a trailer.  Each
// object's body may be replaced to damage it.
std::string document(std::map<int, std::string> bodies = {}, const std::string& trailer_extra = "") {
  std::map<int, std::string> objects = {
      {1, "<<\n/Title (A \\(report\\))\n>>"},
      {2, "<<\n/Type /Metadata /Subtype /XML\n/Length " + std::to_string(std::string(kXmp).size()) + "\n>>\nstream\n" +
              kXmp + "\nendstream"},
      {3, "<<\n/Type /Catalog\n/Pages 4 0 R\n/Metadata 2 0 R\n/OutputIntents [5 0 R]\n>>"},
      {4, "<<\n/Type /Pages\n/Kids []\n/Count 0\n>>"},
      {5, "<<\n/Type /OutputIntent\n/Info (sRGB >> test)\n>>"},
  };
  for (auto& [n, body] : bodies) objects[n] = body;
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::map<int, std::size_t> at;
  for (const auto& [n, body] : objects) {
    at[n] = pdf.size();
    pdf += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (int n = 1; n <= 5; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at[n]);
    pdf += line;
  }
  pdf += "trailer\n<<\n/Size 6 \n/Info 1 0 R\n/Root 3 0 R\n/ID [ <ab> <ab> ]\n" + trailer_extra + ">>\nstartxref\n" +
         std::to_string(xref) + " \n%%EOF\n";
  return pdf;
}

const Attachment kCsv{"figures (1).csv", "text/csv", "Figures", "file,seconds\r\na.RAW,488\r\n"};

TEST(PdfAttachment, AppendsAnUpdateThatChainsToTheOriginal) {
  const std::string pdf = document();
  const auto out = with_attachment(pdf, kCsv, "D:20270104100616Z");
  ASSERT_TRUE(out) << out.outcome.sentence;
  ASSERT_EQ(out->compare(0, pdf.size(), pdf), 0);  // the original, byte for byte
  const std::string update = out->substr(pdf.size());
  const std::size_t old_xref = pdf.find("xref\n0 6");
  for (const std::string& wanted :
       {std::string("/Prev ") + std::to_string(old_xref), std::string("/Root 3 0 R"), std::string("/Info 1 0 R"),
        std::string("/ID [ <ab> <ab> ]"), std::string("/Size 10"), std::string("/Subtype /text#2Fcsv"),
        std::string("/AFRelationship /Data"), std::string("/UF (figures \\(1\\).csv)"),
        std::string("/EmbeddedFiles 8 0 R"), std::string("/AF [7 0 R]"), std::string("/Metadata 9 0 R"),
        std::string("/OutputIntents [5 0 R]"), std::string("pdfaid:part=\"3\""), std::string(kCsv.bytes),
        std::string("/ModDate (D:20270104100616Z)")})
    EXPECT_NE(update.find(wanted), std::string::npos) << wanted;
  EXPECT_EQ(update.find("pdfaid:part=\"1\""), std::string::npos);
  EXPECT_EQ(update.find("/Metadata 2 0 R"), std::string::npos);

  // Every offset of the new table leads to its object, and startxref to the table.
  const std::size_t xref = out->rfind("\nxref\n") + 1;
  EXPECT_EQ(out->substr(out->rfind("startxref\n") + 10, std::to_string(xref).size()), std::to_string(xref));
  for (const auto& [number, first] : {std::pair<int, std::size_t>{3, 0}, {6, 0}, {7, 1}, {8, 2}, {9, 3}}) {
    const std::string header = number == 3 ? "3 1\n" : "6 4\n";
    const std::size_t section = out->find(header, xref);
    ASSERT_NE(section, std::string::npos) << number;
    const std::size_t offset = std::stoul(out->substr(section + header.size() + first * 20, 10));
    EXPECT_EQ(out->compare(offset, std::to_string(number).size() + 6, std::to_string(number) + " 0 obj"), 0) << number;
  }
  // Read again, the update's catalog is found through the new table: it holds the names.
  const auto again = with_attachment(*out, kCsv, "D:20270104100616Z");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.outcome.sentence, "the catalog has a /Names entry already");
}

TEST(PdfAttachment, DamagedOrUnexpectedDocumentsAreRefusedWithTheirCause) {
  const std::string good = document();
  struct Case {
    const char* name;
    std::string pdf;
    const char* sentence;
  };
  std::string no_startxref = good.substr(0, good.rfind("startxref"));
  std::string past_end = good;
  past_end.replace(past_end.rfind("startxref\n") + 10, std::to_string(good.find("xref\n0 6")).size(), "99999");
  std::string huge_count = good;
  huge_count.replace(huge_count.find("xref\n0 6") + 5, 3, "0 999999");
  const Case cases[] = {
      {"no startxref", no_startxref, "the document ends without \"startxref\""},
      {"offset past the end", past_end, "\"startxref\" gives no offset inside the document"},
      {"subsection past the end", huge_count, "a cross-reference subsection runs past the end of the document"},
      {"encrypted", document({}, "/Encrypt 9 0 R\n"), "the document is encrypted"},
      {"no metadata", document({{3, "<<\n/Type /Catalog\n/Pages 4 0 R\n>>"}}), "the catalog has no XMP metadata"},
      {"names already", document({{3, "<<\n/Type /Catalog\n/Metadata 2 0 R\n/Names << >>\n>>"}}),
       "the catalog has a /Names entry already"},
      {"filtered metadata",
       document({{2, "<<\n/Type /Metadata\n/Filter /FlateDecode\n/Length 3\n>>\nstream\nabc\nendstream"}}),
       "the XMP metadata is no unfiltered stream with a direct length"},
      {"indirect length", document({{2, "<<\n/Type /Metadata\n/Length 4 0 R\n>>\nstream\nabc\nendstream"}}),
       "the XMP metadata is no unfiltered stream with a direct length"},
      {"metadata past the end", document({{2, "<<\n/Type /Metadata\n/Length 999999\n>>\nstream\nabc\nendstream"}}),
       "the XMP metadata runs past the end of the document"},
      {"not part 1", document({{2, "<<\n/Length 5\n>>\nstream\nhello\nendstream"}}),
       "the XMP metadata does not declare PDF/A part 1"},
  };
  std::string wrong_generation = good, not_listed = good;
  wrong_generation.replace(wrong_generation.find("/Root 3 0 R"), 11, "/Root 3 1 R");
  not_listed.replace(not_listed.find("/Root 3 0 R"), 11, "/Root 9 0 R");
  const Case more[] = {
      {"catalog not where listed", wrong_generation, "the catalog is not where the cross-reference table says"},
      {"catalog not listed", not_listed, "the catalog is not in the last cross-reference table"},
  };
  for (const Case& c : more) {
    const auto out = with_attachment(c.pdf, kCsv, "D:20270104100616Z");
    ASSERT_FALSE(out) << c.name;
    EXPECT_EQ(out.outcome.sentence, c.sentence) << c.name;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = with_attachment(c.pdf, kCsv, "D:20270104100616Z");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.outcome.sentence, c.sentence);
  }
}

TEST(PdfAttachment, EveryCutOfTheDocumentIsRefusedOrRead) {
  const std::string good = document();
  // Cut at every byte: the reader stops at the end it has, whatever it was reading.
  std::size_t read = 0;
  for (std::size_t n = 0; n < good.size(); ++n) {
    const auto out = with_attachment(std::string_view(good).substr(0, n), kCsv, "D:20270104100616Z");
    if (out)
      ++read;
    else
      EXPECT_FALSE(out.outcome.sentence.empty());
  }
  EXPECT_LE(read, 8u);  // only cuts inside the last "%%EOF\n" keep the whole tail
}

}  // namespace
}  // namespace pravex::report
