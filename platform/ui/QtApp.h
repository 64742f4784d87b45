#pragma once
// The Qt application of the process. VXEnsureApplication creates it once (offscreen when there is
// no display), and installs the Qt user seam that shows real dialogs unless a seam is installed.

class QApplication;

QApplication* VXEnsureApplication(int& argc, char** argv);
// True when the application runs without a display (offscreen platform).
bool VXIsOffscreen();
