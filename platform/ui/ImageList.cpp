/*
 * Keeps a heap copy of each added picture and hands out plain pointers to them, so a pointer from
 * GetImage survives later calls to Add but dies with the list.
 */
#include "platform/ui/ImageList.h"

#include <QPixmap>

CImageList::CImageList() = default;

CImageList::~CImageList() = default;

int CImageList::Add(const QPixmap& picture)
{
    m_images.push_back(std::make_unique<QPixmap>(picture));
    // The first picture gets index 0.
    return static_cast<int>(m_images.size()) - 1;
}

int CImageList::GetImageCount() const
{
    return static_cast<int>(m_images.size());
}

const QPixmap* CImageList::GetImage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetImageCount())
        return nullptr;
    return m_images[static_cast<size_t>(nIndex)].get();
}

CSize CImageList::GetImageSize() const
{
    // All pictures of a list share one size; the first one speaks for them.
    if (m_images.empty())
        return CSize();
    return CSize(m_images.front()->width(), m_images.front()->height());
}
