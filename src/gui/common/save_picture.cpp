#include "gui/common/save_picture.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QtSvg/QSvgGenerator>
#include <string_view>

#include "common/atomic_write.hpp"
#include "common/text.hpp"

namespace pravex::gui {

namespace {

common::Outcome cannot(const std::filesystem::path& out, std::string why) {
  return common::in_file(common::failed(common::ReadStatus::cannot_write, "cannot be written: " + std::move(why)), out);
}

}  // namespace

common::Outcome save_picture(const std::filesystem::path& out, const PictureSetup& picture, const DrawPicture& draw) {
  const std::string type = common::lower_ascii(out.extension().string());
  if (type != ".png" && type != ".svg" && type != ".pdf")
    return common::in_file(common::failed(common::ReadStatus::unsupported, "is not a .png, .svg or .pdf file name"),
                           out);
  // Refused before the picture is drawn: drawing a large page takes a while.
  if (const auto allowed = common::check_target(out); !allowed) return cannot(out, allowed.sentence);
  QByteArray bytes;
  bool drawn = false;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (type == ".png") {
      QImage image(picture.size, QImage::Format_RGB32);
      image.fill(Qt::white);
      drawn = draw(image) && image.save(&buffer, "PNG");
    } else if (type == ".svg") {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(picture.size);
      svg.setViewBox(QRect(QPoint(0, 0), picture.size));
      svg.setTitle(picture.title);
      svg.setDescription(picture.description);
      drawn = draw(svg);
    } else {
      QPdfWriter pdf(&buffer);
      pdf.setTitle(picture.title);
      if (picture.pdf_on_a4) {
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
        pdf.setResolution(150);
      } else {
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(picture.size), QPageSize::Point), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(72);  // one pixel of the picture is one point of the page
      }
      drawn = draw(pdf);
    }
  }
  if (!drawn || bytes.isEmpty()) return cannot(out, "the picture could not be drawn");
  // A picture is drawn from a recording: a file that reads as one (the recording itself,
  // saved under a picture's name) is never written over.
  common::WriteRules rules;
  rules.keep_recordings = true;
  const auto written = common::replace_file_atomically(
      out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), rules);
  if (!written) return cannot(out, written.sentence);
  return common::succeeded();
}

}  // namespace pravex::gui
