#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class QLabel;
class QPushButton;

namespace engine {
class SharePlugin;
}

// A PDF document to share: its bytes, the file name it is offered under, and
// the subject and body of a message about it.
struct SharedPdf {
    QByteArray bytes;
    QString fileName;
    QString subject;
    QString body;
};

// A link to share, the subject of a message carrying it, and the dialog's
// title ("Share" when empty).
struct SharedLink {
    QString link;
    QString subject;
    QString title = {};
};

// The desktop's way to share: a small dialog whose actions follow what is
// shared. A PDF can be saved as a file or e-mailed: links to a mail program
// cannot carry files, so e-mailing saves the file first and says to attach
// it. A link can be copied or e-mailed. The dialog stays open after an
// action, with its outcome or a clear error, until it is closed.
class ShareDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShareDialog(SharedPdf pdf, QWidget* parent = nullptr);
    explicit ShareDialog(SharedLink link, QWidget* parent = nullptr);

    // Opens the dialog over the parent's window; completes once it is closed.
    static QCoro::Task<> share(SharedPdf pdf, QWidget* parent);
    static QCoro::Task<> share(SharedLink link, QWidget* parent);

    // The actions of a PDF; null for a link.
    QPushButton* saveButton() const { return save_; }
    // "E-mail" for a PDF, "E-mail link" for a link.
    QPushButton* mailButton() const { return mail_; }
    // The action of a link; null for a PDF.
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* statusLabel() const { return status_; }
    // The file dialog asking where to save, while it is open.
    QFileDialog* fileDialog() const { return fileDialog_; }
    // Where the PDF was saved last, if it was.
    std::optional<QString> savedPath() const { return savedPath_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ShareDialog(std::variant<SharedPdf, SharedLink> content, QWidget* parent);
    static QCoro::Task<> openAndWait(ShareDialog* dialog);

    // The system's half of sharing; null, said in the status line, when missing.
    engine::SharePlugin* platform();
    void askWhereToSave(std::function<void()> afterSaving);
    bool writePdf(const QString& path);
    void mailPdf();
    void copyLink();
    void mailLink();
    void openMail(const QString& subject, const QString& body, const QString& doneText);
    void showStatus(const QString& text, bool error);
    void applyTheme();

    std::variant<SharedPdf, SharedLink> content_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* mail_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* status_ = nullptr;
    bool statusIsError_ = false;
    QPointer<QFileDialog> fileDialog_;
    std::optional<QString> savedPath_;
};
