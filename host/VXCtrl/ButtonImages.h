#pragma once
// The pictures of the command buttons (the context's button image list), drawn by our own code so
// that they are crisp at any size and need no image files.

class CImageList;
class QPixmap;

enum : int
{
    BTNIMG_NEW = 0,
    BTNIMG_CHANGE = 1,
    BTNIMG_DELETE = 2,
    BTNIMG_PRINT = 3,
    BTNIMG_EXPORT = 4,
    BTNIMG_COUNT = 5,
};

constexpr int BTNIMG_SIZE = 20;

// One picture, nSize pixels square; an empty pixmap for an index outside 0..4.
QPixmap VXDrawButtonPicture(int nIndex, int nSize = BTNIMG_SIZE);
// Adds the five pictures in index order (new, change, delete, print, export); answers how many.
int VXAddButtonPictures(CImageList& list);
// A new list with the five pictures; the caller owns it (the host keeps it for the process's life).
CImageList* VXCreateButtonImageList();
