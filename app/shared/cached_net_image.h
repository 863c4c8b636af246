#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "mixin/my_build_context.h"
#include "shared/picture_box.h"

class ImageDownload;
class QVBoxLayout;

// What a CechedNetImage hands its builder: exactly one of the four is set.
struct CechedNetImageParts {
    // The loaded picture.
    QImage provider;
    QWidget* progressWidget = nullptr;
    QWidget* errorImageWidget = nullptr;
    QWidget* noImageWidget = nullptr;

    // The element that is set, for builders that show the elements as they are.
    QWidget* element() const {
        return progressWidget ? progressWidget : errorImageWidget ? errorImageWidget : noImageWidget;
    }
};

// A network picture from the app's image cache, drawn by its caller's
// builder: no link shows the no-image element, a link that is no absolute
// address (scheme, no fragment) the error element without any request, any
// other link the progress element while it downloads, then the picture or,
// when it fails, the error element. A new link loads anew; replies for the
// old one are ignored.
class CechedNetImage : public QWidget {
    Q_OBJECT
public:
    // Returns what is shown; it takes over the element it is handed (shows it
    // or puts it inside what it returns).
    using Builder = std::function<QWidget*(const MyBuildContext&, const CechedNetImageParts&)>;
    using ElementBuilder = std::function<QWidget*()>;
    // The element shown while the picture downloads; it follows the image's
    // progressed() signal.
    using ProgressBuilder = std::function<QWidget*(CechedNetImage&)>;

    CechedNetImage(std::optional<QString> link, Builder builder, QWidget* parent = nullptr);

    void setLink(std::optional<QString> link);
    const std::optional<QString>& link() const { return link_; }
    // Empty while none was given.
    void setNoImageWidget(ElementBuilder element);
    // A broken-image icon unless given.
    void setErrorWidget(ElementBuilder element);
    void setProgressIndicatorBuilder(ProgressBuilder builder);

    // The download's progress: received bytes and the announced total (-1 unknown).
    qint64 received() const { return received_; }
    qint64 total() const { return total_; }

    // A ring in the centre showing the downloaded fraction when the total is
    // known and not below what arrived, else turning.
    static QWidget* defaultProgressIndicatorBuilder(CechedNetImage& image);
    static QWidget* brokenImageIcon();
    // An emoji centred in the element's area.
    static ElementBuilder emoji(const QString& text, int pixelSize = 32);
    // The builder of the common callers: the picture covering the area in
    // the shape (or whole in its middle), the elements as they are.
    static Builder picture(PictureBox::Shape shape = PictureBox::Shape::rectangle, qreal cornerRadius = 0,
                           PictureBox::Fit fit = PictureBox::Fit::cover);

    static bool isImageLink(const QString& link);

signals:
    void progressed(qint64 received, qint64 total);

private:
    enum class State { noImage, error, loading, loaded };

    void load();
    void setState(State state, QImage picture = {});
    void rebuild();

    std::optional<QString> link_;
    Builder builder_;
    ElementBuilder noImage_;
    ElementBuilder error_ = &CechedNetImage::brokenImageIcon;
    ProgressBuilder progress_ = &CechedNetImage::defaultProgressIndicatorBuilder;
    State state_ = State::noImage;
    QImage picture_;
    qint64 received_ = 0;
    qint64 total_ = -1;
    QPointer<ImageDownload> download_;
    QVBoxLayout* layout_;
    QPointer<QWidget> shown_;
};
