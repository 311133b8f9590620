/*
 * Keeps each call made on the host as a value that tests can compare and print, and paints the
 * drawing calls into a picture. A drawing call is recorded first and then passed to the surface,
 * which hands boxes of device pixels back through fill(), where they are kept and painted. The
 * other calls are recorded and then change the plain fields that a test reads, such as the labels
 * and the timer flag.
 */
#include "tests/support/recordinghost.h"

#include <algorithm>

#include "display/layout.h"
#include "display/twips.h"

namespace morvane::testing {
// Fields that the operation does not use keep their defaults, so two calls compare equal exactly
// when their operation and arguments do.
Call call(Op op) {
  Call made;
  made.op = op;
  return made;
}

namespace {

Call stroke(Op op, int x1, int y1, int x2, int y2, Colour colour) {
  Call made = call(op);
  made.x1 = x1;
  made.y1 = y1;
  made.x2 = x2;
  made.y2 = y2;
  made.colour = colour;
  return made;
}

}  // namespace

Call fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  return stroke(Op::fillrect, x1, y1, x2, y2, colour);
}

Call drawline(int x1, int y1, int x2, int y2, Colour colour) {
  return stroke(Op::drawline, x1, y1, x2, y2, colour);
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
  // Indexed by the value of Op, so the names must stay in the order of the enum: setcaption is 3
  // and takes the fourth name.
  static constexpr const char* names[] = {"fillrect",     "drawline",   "repaint",   "setcaption",
                                          "timerenabled", "messagebox", "endprogram"};
  out << names[static_cast<int>(call.op)];
  switch (call.op) {
    case Op::fillrect:
    case Op::drawline:
      return out << "(" << call.x1 << ", " << call.y1 << ", " << call.x2 << ", " << call.y2
                 << ", rgb(" << int{call.colour.red} << ", " << int{call.colour.green} << ", "
                 << int{call.colour.blue} << "))";
    case Op::setcaption:
      return out << "(Label" << (call.label == Label::Label2 ? 2 : 6) << ", \"" << call.text
                 << "\")";
    case Op::timerenabled:
      return out << "(" << call.enabled << ")";
    case Op::messagebox:
      return out << "(\"" << call.text << "\")";
    default:
      return out << "()";
  }
}

RecordingHost::RecordingHost(double ratio)
    : picture(1, 1),
      Label2(layout::Label2designtext),
      Label6(layout::Label6designtext),
      surface_(*this, ratio) {
  // The size in device pixels is known only once the surface exists, and the surface is built
  // after the picture, hence the 1 by 1 picture until here.
  picture = Picture(surface_.width(), surface_.height());
}

void RecordingHost::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  // The qualifier is needed: inside the class the plain name finds this member, not the function
  // that builds the record.
  calls.push_back(testing::fillrect(x1, y1, x2, y2, colour));
  if (painting) surface_.fillrect(x1, y1, x2, y2, colour);
}

void RecordingHost::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  calls.push_back(testing::drawline(x1, y1, x2, y2, colour));
  if (painting) surface_.drawline(x1, y1, x2, y2, colour);
}

void RecordingHost::fill(const Pixelbox& box, Colour colour) {
  boxes.push_back({box, colour});
  // Both ends of the box are inclusive: top 3 and bottom 5 paint three rows.
  for (int py = box.top; py <= box.bottom; ++py) picture.fillrow(py, box.left, box.right, colour);
}

void RecordingHost::repaint() {
  calls.push_back(call(Op::repaint));
  picture.clear();
}

void RecordingHost::setcaption(Label label, const std::string& text) {
  Call made = call(Op::setcaption);
  made.label = label;
  made.text = text;
  calls.push_back(made);
  (label == Label::Label2 ? Label2 : Label6) = text;
}

void RecordingHost::timerenabled(bool enabled) {
  Call made = call(Op::timerenabled);
  made.enabled = enabled;
  calls.push_back(made);
  timer = enabled;
}

void RecordingHost::messagebox(const std::string& text) {
  Call made = call(Op::messagebox);
  made.text = text;
  calls.push_back(made);
  // The call is already recorded, so whatever the callback causes comes after it in the list.
  if (onmessage) onmessage(text);
}

void RecordingHost::endprogram() {
  calls.push_back(call(Op::endprogram));
  ended = true;
  // Recording and the flag come first, since nothing after the throw runs.
  throw ProgramEnded{};
}

std::vector<Call> RecordingHost::callsof(Op op) const {
  std::vector<Call> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
               [op](const Call& call) { return call.op == op; });
  return found;
}

// One pass over the list keeps fills and lines in the order they were interleaved, which joining
// two callsof() results would lose.
std::vector<Call> RecordingHost::drawing() const {
  std::vector<Call> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
               [](const Call& call) { return call.op == Op::fillrect || call.op == Op::drawline; });
  return found;
}

}  // namespace morvane::testing
