#pragma once
// A gauge that shows Progress between MinValue and MaxValue as a pie (the
// filter gauge), or as a bar, with the percentage written in its middle.

#include <QColor>
#include <QWidget>

namespace kemto::ui {

enum class TGaugeKind { gkPie, gkHorizontalBar, gkVerticalBar };

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    TGaugeKind Kind() const { return kind_; }
    void setKind(TGaugeKind k);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void setMinValue(int v);
    void setMaxValue(int v);
    int Progress() const { return progress_; }
    // Kept within MinValue..MaxValue.
    void setProgress(int v);
    // Whole percent of the way from MinValue to MaxValue.
    int PercentDone() const;
    QColor ForeColor() const { return fore_; }
    QColor BackColor() const { return back_; }
    void setForeColor(const QColor& c);
    void setBackColor(const QColor& c);
    bool ShowText() const { return showText_; }
    void setShowText(bool on);
    // The text drawn in the middle, e.g. "80%".
    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TGaugeKind kind_ = TGaugeKind::gkPie;
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    bool showText_ = true;
};

} // namespace kemto::ui
