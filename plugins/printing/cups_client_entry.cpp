// The entry of libprinting_cups.so: the print server's client behind CupsClient.
#include "plugins/printing/cups_client.h"
#include "plugins/printing/cups_job.h"
#include "plugins/printing/cups_printers.h"

namespace plugins {
namespace {

// Forwards to the static functions of CupsPrinters and CupsJob, and turns the paper size into a
// media name on the way.
class LibCupsClient final : public CupsClient {
public:
    std::vector<engine::PrinterDescription> printers() const override { return CupsPrinters::list(); }

    int submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                  const QSizeF& paper) const override {
        return CupsJob::submitPdf(queue, title, pdf, CupsJob::mediaOf(paper));
    }
};

}  // namespace
}  // namespace plugins

// C linkage keeps the exported name equal to CupsClient::entryName, by which the loading side
// resolves it.
extern "C" Q_DECL_EXPORT const plugins::CupsClient* tavokCupsClient() {
    static const plugins::LibCupsClient client;
    return &client;
}
