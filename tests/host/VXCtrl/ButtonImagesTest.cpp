/*
 * Checks the pictures for the button row: their number and size, that each has something drawn on
 * it, and that no two are alike. It also asks the drawing function directly for an index out of
 * range and for another size.
 */
#include "host/VXCtrl/ButtonImages.h"
#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts pixels more than half opaque, so faint smoothed edges do not pass for drawing.
int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return n;
}

TEST(ButtonImages, FiveDistinctPicturesOfTheButtonSize)
{
    std::unique_ptr<CImageList> pList(VXCreateButtonImageList());
    ASSERT_EQ(pList->GetImageCount(), BTNIMG_COUNT);
    EXPECT_EQ(pList->GetImageSize(), CSize(BTNIMG_SIZE, BTNIMG_SIZE));
    std::vector<QImage> images;
    for (int i = 0; i < BTNIMG_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        // One common format lets the comparison below see only differences in the pixels.
        const QImage image = pList->GetImage(i)->toImage().convertToFormat(QImage::Format_ARGB32);
        // Something is drawn, and the picture is not a filled square.
        const int nOpaque = OpaquePixels(image);
        EXPECT_GT(nOpaque, 30);
        EXPECT_LT(nOpaque, BTNIMG_SIZE * BTNIMG_SIZE - 20);
        // Comparing with the earlier pictures only still covers each pair once.
        for (const QImage& other : images)
            EXPECT_NE(image, other);
        images.push_back(image);
    }
    // The count is one past the last valid index, and gives a null pixmap.
    EXPECT_TRUE(VXDrawButtonPicture(BTNIMG_COUNT).isNull());
    EXPECT_EQ(VXDrawButtonPicture(BTNIMG_PRINT, 40).size(), QSize(40, 40));
}
} // namespace
