#pragma once
// Pictures saved to a file (the review page, the session and progress charts): drawn into
// memory in the format the name's extension gives (.png, .svg, .pdf), then written through
// the atomic writer, so a kill or a full disk never leaves a part of a picture and the
// answer is the writer's own.  A link, a FIFO or a device named as the file is refused, and
// so is a file that holds a recording.
//
//   const PictureSetup picture{QSize(1600, 1000), QStringLiteral("AB123, 24 Mar 2024"), QString(), false};
//   const common::Outcome saved = save_picture("page.svg", picture, [&](QPaintDevice& device) {
//     QPainter p;
//     if (!p.begin(&device)) return false;
//     draw(p);
//     return p.end();
//   });
//   if (!saved) err << saved.message();          // "page.svg: cannot be written: No space left on device"

#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <filesystem>
#include <functional>

#include "common/outcome.hpp"

namespace pravex::gui {

struct PictureSetup {
  QSize size;           // the picture in pixels (PNG, SVG) or points (a PDF page of that size)
  QString title;        // SVG and PDF title
  QString description;  // SVG description
  // A PDF on an A4 landscape page (10 mm margins, 150 dots per inch) instead of a page of
  // the picture's size; the drawing scales itself to the painter's viewport.
  bool pdf_on_a4 = false;
};

// Draws the whole picture on `device` (a white image, an SVG or a PDF page); false when it
// could not be drawn.
using DrawPicture = std::function<bool(QPaintDevice& device)>;

common::Outcome save_picture(const std::filesystem::path& out, const PictureSetup& picture, const DrawPicture& draw);

}  // namespace pravex::gui
