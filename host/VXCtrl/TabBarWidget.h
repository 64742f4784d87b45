#pragma once
// The tab strip shared by the tab controls: flat tabs that fit a 21-pixel strip, drawn with the texts
// exactly as given (blanks kept, no mnemonics). Inside the control library only.

#include <QTabBar>

#include <vector>

class CVXTabBar : public QTabBar
{
public:
    explicit CVXTabBar(QWidget* pParent);
    // The text drawn for a tab; QTabBar's own text would turn "&" into a mnemonic.
    void SetShownText(int nIndex, const QString& text);
    void InsertShownText(int nIndex, const QString& text);
    void RemoveShownText(int nIndex);

protected:
    QSize tabSizeHint(int nIndex) const override;
    QSize minimumTabSizeHint(int nIndex) const override { return tabSizeHint(nIndex); }
    void paintEvent(QPaintEvent* pEvent) override;

private:
    std::vector<QString> m_texts;
};
