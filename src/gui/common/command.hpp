#pragma once
// Widget callbacks carry some of their arguments from the moment they are made (the item
// a button stands for, the dialog it belongs to) and get the rest when they fire.
// A Command binds the first kind: leading positional arguments and named ones.  A named
// argument bound at construction wins over one of the same name given in the call, so a
// callback cannot be redirected by whoever fires it.  A Command returns nothing.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <utility>

namespace pravex::gui {

class Command {
 public:
  using Function = std::function<void(const QVariantList& args, const QVariantMap& keywords)>;

  Command() = default;
  explicit Command(Function function, QVariantList args = {}, QVariantMap keywords = {})
      : function_(std::move(function)), args_(std::move(args)), keywords_(std::move(keywords)) {}

  // For callbacks that take nothing (most buttons).
  static Command of(std::function<void()> action) {
    return Command([action = std::move(action)](const QVariantList&, const QVariantMap&) { action(); });
  }

  // Bound positional arguments first, then `more`; bound keywords override `keywords`.
  void operator()(const QVariantList& more = {}, const QVariantMap& keywords = {}) const;

  explicit operator bool() const { return static_cast<bool>(function_); }
  const QVariantList& bound_args() const { return args_; }
  const QVariantMap& bound_keywords() const { return keywords_; }

 private:
  Function function_;
  QVariantList args_;
  QVariantMap keywords_;
};

}  // namespace pravex::gui
