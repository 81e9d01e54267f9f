// Message boxes, for the layer's own use.
#pragma once

namespace os2::pm {

// The class of the window that shows a message box's icon.
void registerMessageBoxClasses();

// While an automation script runs, message boxes are shown and wait for it;
// otherwise a headless display answers each one at once with its default
// button and writes its caption and text to the diagnostic handle. When the
// script ends, the boxes still waiting are answered that way too, since
// nobody is left to answer them.
void setScriptAnswersMessageBoxes(bool scripted);

// Whether anyone can answer a dialog: a user at a display or a terminal, or
// an automation script that runs now.
bool someoneAnswers();

} // namespace os2::pm
