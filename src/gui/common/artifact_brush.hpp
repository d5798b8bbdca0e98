#pragma once
// How an artifact span looks wherever it is drawn (the review's traces and overview, the
// session chart): a span that takes time out of figures hatched in red, a suggestion not
// yet reviewed cross-hatched in orange.
//
//   painter.fillRect(rect, artifact_brush(span));

#include <QBrush>

#include "artifacts/artifact_span.hpp"

namespace pravex::gui {

QBrush artifact_brush(const artifacts::ArtifactSpan& span);

}  // namespace pravex::gui
