/*
 * Shows a download icon with a translated caption and runs the given callback on a click; without
 * a callback the button is disabled.
 */
#include "pages/statistics/export_button.h"

#include "extensions/my_string.h"
#include "utils/app_icons.h"

ExportButton::ExportButton(std::function<void()> onExport, QWidget* parent)
    : IconTextButton(parent), onExport_(std::move(onExport)) {
    setObjectName(QStringLiteral("exportButton"));
    setIcon(AppIcons::icon(AppIcons::Name::download, Qt::white, 20));
    setIconSize({20, 20});
    setEnabled(bool(onExport_));
    connect(this, &QPushButton::clicked, this, [this] {
        if (onExport_) onExport_();
    });
    retranslate();
}

// Must run again after a language change, as the caption is looked up only here.
void ExportButton::retranslate() {
    setText(MyString::tr(QStringLiteral("Export Report")));
}
