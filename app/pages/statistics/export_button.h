#pragma once

#include <QPushButton>
#include <functional>

// "Export Report" with a download icon. There is no report to export yet:
// without an action the button stays disabled rather than pretend.
class ExportButton : public QPushButton {
public:
    explicit ExportButton(std::function<void()> onExport = {}, QWidget* parent = nullptr);

    void retranslate();

private:
    std::function<void()> onExport_;
};
