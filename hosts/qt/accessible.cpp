#include "hosts/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <mutex>
#include <utility>

#include "display/layout.h"
#include "hosts/qt/convert.h"

namespace morvane {
namespace {

// A widget with a role, and a name and description of the program's own; an
// empty name is the widget's own (the window's caption, a label's text).
class Part final : public QAccessibleWidget {
 public:
  Part(QWidget* widget, QAccessible::Role role, QString name = {}, QString description = {})
      : QAccessibleWidget(widget, role),
        name_(std::move(name)),
        description_(std::move(description)) {}

  QString text(QAccessible::Text which) const override {
    switch (which) {
      case QAccessible::Name:
        if (!name_.isEmpty()) return name_;
        if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        if (widget()->isWindow()) return widget()->windowTitle();
        break;
      case QAccessible::Description:
        if (!description_.isEmpty()) return description_;
        break;
      default:
        break;
    }
    return QAccessibleWidget::text(which);
  }

 private:
  QString name_;
  QString description_;
};

// The property that holds a part's role, set by giverole().
constexpr char roleproperty[] = "morvane.role";
// The object name of the announcements, by which the old ones are found.
constexpr auto announcer = "Announcer";

QAccessibleInterface* factory(const QString& classname, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || classname != QLatin1String(object->metaObject()->className())) {
    return nullptr;
  }
  const QVariant role = object->property(roleproperty);
  if (!role.isValid()) return nullptr;
  switch (static_cast<Role>(role.toInt())) {
    case Role::window:
      return new Part(widget, QAccessible::Window);
    case Role::well:
      return new Part(widget, QAccessible::Graphic, qtext(layout::wellname),
                      qtext(layout::welldescription));
    case Role::label:
      return new Part(widget, QAccessible::StaticText);
    case Role::notification:
      return new Part(widget, QAccessible::Notification);
  }
  return nullptr;
}

// Notifications kept after they were shown: enough for a screen reader some
// messages behind.
constexpr qsizetype kept = 4;

}  // namespace

void installaccessible() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(factory); });
}

void giverole(QWidget& widget, Role role) {
  widget.setProperty(roleproperty, static_cast<int>(role));
}

void announce(QWidget* window, const QString& text) {
  if (!QAccessible::isActive()) return;
  // Named before it is shown: the screen reader asks for it as it shows.
  auto* note = new QWidget(window);
  giverole(*note, Role::notification);
  note->setObjectName(QLatin1String(announcer));
  note->setAccessibleName(text);
  note->setGeometry(0, 0, 0, 0);
  note->setFocusPolicy(Qt::NoFocus);
  note->setAttribute(Qt::WA_TransparentForMouseEvents);
  note->show();
  const QList<QWidget*> notes =
      window->findChildren<QWidget*>(QLatin1String(announcer), Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i + kept < notes.size(); ++i) delete notes[i];
}

}  // namespace morvane
