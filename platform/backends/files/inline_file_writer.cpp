/*
 * Does each piece of file work inside the call itself and posts only the step that reports its
 * result, so a completion does not run before the call returns.
 */
#include "platform/backends/files/inline_file_writer.h"

namespace orvane {

void InlineFileWriter::Write(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Post(Report(AtomicFile::Write(path, data, mode), std::move(onDone)));
}

void InlineFileWriter::Append(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Post(Report(AtomicFile::Append(path, data, mode), std::move(onDone)));
}

void InlineFileWriter::Remove(std::string path, Done onDone) { _Post(Report(AtomicFile::Remove(path), std::move(onDone))); }

void InlineFileWriter::Run(Work work) { _Post(work()); }

void InlineFileWriter::_Post(std::function<void()> step)
{
    if (!step)
        return;
    // An empty step takes no ticket; otherwise the ticket is opened and completed at once.
    WorkTicket ticket(_Queue);
    ticket.Complete(std::move(step));
}

}
