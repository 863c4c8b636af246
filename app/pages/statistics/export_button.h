#pragma once

#include <functional>

#include "shared/icon_text_button.h"

// "Export Report" with a download icon. There is no report to export yet:
// without an action the button stays disabled rather than pretend.
class ExportButton : public IconTextButton {
public:
    explicit ExportButton(std::function<void()> onExport = {}, QWidget* parent = nullptr);

    void retranslate();

private:
    std::function<void()> onExport_;
};
