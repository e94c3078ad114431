#pragma once

#include <QWidget>

// A splitter measures its panels by their plain minimum, which for a panel whose rows wrap text
// is less than those rows need at the panel's width: the splitter then gives it too little
// height and its rows are squeezed below their minimum. This panel states as its minimum what its
// rows need at the width it has.
class WrappingPanel : public QWidget {
public:
    using QWidget::QWidget;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
