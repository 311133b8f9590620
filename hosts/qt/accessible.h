// What a screen reader gets of the window Formmain: its parts' roles and names,
// and the one road by which the host tells it something.
//
// The window is a frame named by its caption, the well (an empty child widget
// over its frame, which the window paints) an image with a short name and a
// one-line description, the two labels static text named by their texts, and
// each announcement a notification. All of it is made only when an assistive
// technology asks for it.
#pragma once

class QString;
class QWidget;

namespace morvane {

// What a part of the window is to a screen reader.
enum class Role {
  window,        // the frame, named by its caption
  well,          // an image, with the well's name and description
  label,         // static text, named by its text
  notification,  // an announcement
};

// Gives the window's parts their roles and names; once, before the window is
// made, so that no part is asked for before it can be told apart.
void installaccessible();

// Makes `widget` the part `role` for a screen reader: before anything else is
// set on it, so that it is not asked for before it can be told apart.
void giverole(QWidget& widget, Role role);

// Tells a screen reader `text`; nothing while no assistive technology
// listens. Qt 6.4 has no announcement event (6.8 brought one, with a polite
// kind, which would take this function's place): what a screen reader speaks
// here is a notification shown. Each message is a notification of its own,
// a child of `window` without size named "Announcer", so that a screen
// reader that reads a name late still reads its own message; the last few
// are kept for it to read, older ones deleted.
void announce(QWidget* window, const QString& text);

}  // namespace morvane
