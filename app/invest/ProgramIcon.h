#pragma once
// The program's picture for its window, drawn like the installed menu icon (invest.svg), so that
// it needs no image plugin.

class QIcon;

QIcon VXProgramIcon();
