#pragma once
// Framed panels and bevels.

#include "platform/ui/events.h"

#include <QFrame>

namespace kemto::ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a framed area with an optional caption (centred unless told
// otherwise) that can hold controls and reacts to clicks.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    void setBevelOuter(TBevelCut cut);
    void setBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return outer_; }
    TBevelCut BevelInner() const { return inner_; }
    void setBevelWidth(int width);
    void setColor(const QColor& c);
    void setFontColor(const QColor& c);
    // Line breaks in the caption start new lines, and long lines wrap.
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

    TNotifyEvent OnClick; // a click of the left button, through the guard

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    TBevelCut outer_ = TBevelCut::bvRaised;
    TBevelCut inner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
    bool wordWrap_ = false;
    bool pressed_ = false;
    void applyFrame();
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
enum class TBevelStyle { bsLowered, bsRaised };

// A bevel: a drawn frame or line that holds nothing.
class TBevel : public QFrame {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);
    void setShape(TBevelShape shape);
    void setStyle(TBevelStyle style);
    TBevelShape Shape() const { return shape_; }
    TBevelStyle Style() const { return style_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
};

} // namespace kemto::ui
