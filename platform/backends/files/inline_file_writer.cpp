#include "platform/backends/files/inline_file_writer.h"

namespace orvane {

void InlineFileWriter::Write(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Report(AtomicFile::Write(path, data, mode), std::move(onDone));
}

void InlineFileWriter::Append(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Report(AtomicFile::Append(path, data, mode), std::move(onDone));
}

void InlineFileWriter::Remove(std::string path, Done onDone) { _Report(AtomicFile::Remove(path), std::move(onDone)); }

void InlineFileWriter::_Report(FileStatus status, Done onDone)
{
    if (!onDone)
        return;
    WorkTicket ticket(_Queue);
    ticket.Complete([onDone = std::move(onDone), status = std::move(status)] { onDone(status); });
}

}
