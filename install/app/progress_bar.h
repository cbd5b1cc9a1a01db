#pragma once
// The copying dialog's percentage bar: a black outline filled white with
// "n%" in the middle, the done part shown inverted.

#include <QWidget>

#include <cstdint>

class CProgressBar : public QWidget {
public:
    explicit CProgressBar(QWidget* parent = nullptr);

    // Stores a value from 0 to 100 and repaints at once; any other value is
    // ignored and the bar keeps its position.
    void setPosition(int value);
    std::int16_t position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int16_t position_ = 0;
};
