/*
 * Lists the accepted papers with their index as the menu value, and turns a picked index back into
 * a format. A pick changes neither current_ nor the text: the owner does that through setCurrent
 * once it has settled the orientation.
 */
#include "pages/documents/page_format_menu.h"

PageFormatMenu::PageFormatMenu(PreviewFormats formats, MyPdfPageFormat current, QWidget* parent)
    : DocumentMenuBox(
          kMinimumWidth,
          [this] {
              // This reads members that are initialised after the base class, which works because
              // the base constructor only stores the callback.
              QList<DocumentMenuEntry> entries;
              const QList<MyPdfPageFormat> papers = formats_.papers();
              for (int i = 0; i < papers.size(); ++i)
                  entries.append({i, papers[i].name(), {}, papers[i].equals(current_)});
              return entries;
          },
          parent),
      formats_(std::move(formats)),
      current_(std::move(current)) {
    setObjectName(QStringLiteral("pageFormatMenu"));
    setText(current_.name());
    connect(this, &DocumentMenuBox::chosen, this, [this](const QVariant& value) {
        const QList<MyPdfPageFormat> papers = formats_.papers();
        const int index = value.toInt();
        if (index >= 0 && index < papers.size()) emit formatChosen(papers[index]);
    });
}

void PageFormatMenu::setCurrent(const MyPdfPageFormat& format) {
    current_ = format;
    setText(current_.name());
}
