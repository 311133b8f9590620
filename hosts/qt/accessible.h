// What a screen reader gets of the window Formmain: its parts' roles and names,
// and the one road by which the host tells it something.
//
// The window is a frame named by its caption, the well (the widget Shape1 that
// frames it) an image with a short name and a one-line description, the two
// labels static text named by their texts, and the announcer, a child without
// size, the object whose name carries each announcement. All of it is made
// only when an assistive technology asks for it.
#pragma once

class QString;
class QWidget;

namespace morvane {

// Gives the window's parts their roles and names; once, before the window is
// made, so that no part is asked for before it can be told apart.
void installaccessible();

// The announcer: a child of `window` without size, named "Announcer".
QWidget* makeannouncer(QWidget* window);

// Tells a screen reader `text`; nothing while no assistive technology
// listens. Qt 6.4 has no announcement event (a polite one arrived in 6.8): a
// notification renamed and shown again is what a screen reader speaks.
void announce(QWidget* announcer, const QString& text);

}  // namespace morvane
