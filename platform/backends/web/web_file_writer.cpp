#include "platform/backends/web/web_file_writer.h"

#include "platform/backends/web/web_file_store.h"

#include <memory>

namespace orvane {

void WebFileWriter::Write(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Store(path, AtomicFile::Write(path, data, mode), std::move(onDone));
}

void WebFileWriter::Append(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Store(path, AtomicFile::Append(path, data, mode), std::move(onDone));
}

void WebFileWriter::Remove(std::string path, Done onDone) { _Store(path, AtomicFile::Remove(path), std::move(onDone)); }

void WebFileWriter::Run(Work work)
{
    auto step = work();
    if (!step)
        return;
    WorkTicket ticket(_Queue);
    ticket.Complete(std::move(step));
}

void WebFileWriter::_Store(const std::string& path, FileStatus written, Done onDone)
{
    // The ticket holds the loop's outside work until the storage has answered.
    auto ticket = std::make_shared<WorkTicket>(_Queue);
    auto report = [ticket, onDone = std::move(onDone)](FileStatus status) mutable {
        if (!onDone) {
            ticket->Release();
            return;
        }
        ticket->Complete([onDone = std::move(onDone), status = std::move(status)] { onDone(status); });
    };
    // A failed write changed nothing in the folder, so nothing stored changes either.
    if (!written || !WebFileStore::Holds(path)) {
        report(std::move(written));
        return;
    }
    WebFileStore::Store(path, [report = std::move(report)](const std::string& error) mutable {
        if (error.empty()) {
            report({});
            return;
        }
        // The folder holds the new content; the stored copy is still the old one, whole.
        report({ FileFailure::Failed, "the browser's storage did not keep it (" + error + "); the copy stored before stays" });
    });
}

}
