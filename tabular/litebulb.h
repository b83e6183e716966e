#pragma once
// TLightBulb: the round status lamp of the tabular window. A black rim
// filled with BulbColor and a white highlight on the upper left half of the
// rim; 20 by 20 pixels and green unless told otherwise.

#include <QColor>
#include <QWidget>

namespace kemto::tabular {

class TLightBulb : public QWidget {
    Q_OBJECT
public:
    explicit TLightBulb(QWidget* parent = nullptr);

    QColor BulbColor() const { return color_; }
    // Stores the colour and repaints.
    void setBulbColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
};

} // namespace kemto::tabular
