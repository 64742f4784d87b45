#pragma once
// CImageList: a list of small pictures addressed by index, for button rows.

#include "platform/Types.h"

#include <memory>
#include <vector>

class QPixmap;

class CImageList
{
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    int Add(const QPixmap& picture); // index of the new picture
    int GetImageCount() const;
    // The picture at that index, or null for an index outside the list.
    const QPixmap* GetImage(int nIndex) const;
    CSize GetImageSize() const;

private:
    std::vector<std::unique_ptr<QPixmap>> m_images;
};
