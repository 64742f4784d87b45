#pragma once
// The Qt application of the process. VXEnsureApplication creates it once (offscreen when there is
// no display) with Qt's Chinese translation and a Chinese font, and installs the Qt user seam that shows real
// dialogs unless a seam is installed.

class QApplication;

QApplication* VXEnsureApplication(int& argc, char** argv);
// True when Qt's own texts (dialog buttons, file chooser, context menus) are in Chinese: the
// application loaded Qt's Chinese translation (Debian's qt6-translations-l10n).
bool VXIsQtTranslated();
// True when the application runs without a display (offscreen platform).
bool VXIsOffscreen();
