/*
 * Runs a private pulseaudio process for a test and tears it down again. Start writes a config into
 * a fresh temp folder, forks, executes the program and probes the socket with PulseTestClient
 * until a connection succeeds, the process exits or time runs out. The PulseDaemon object owns the
 * folder and the process, so a start that fails later on is cleaned up by the destructor. A `_Pid`
 * above zero means a child that still has to be ended and reaped.
 */
#include "tests/platform/backends/pulse/pulse_daemon.h"

#include "tests/platform/backends/pulse/pulse_test_client.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvane::testing {

namespace {

// Returns the first match in PATH order, or an empty string when no folder has one. The full path
// is needed because execve does not search PATH.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        auto candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(candidate))
            return candidate.string();
    }
    return {};
}

}

std::unique_ptr<PulseDaemon> PulseDaemon::Start(Options options, std::string& error)
{
    auto program = FindProgram("pulseaudio");
    if (program.empty()) {
        error = "pulseaudio is not installed";
        return nullptr;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-pulse-XXXXXX").string();
    // mkdtemp replaces the six X in place, so `pattern` then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        error = "no temp folder";
        return nullptr;
    }
    std::unique_ptr<PulseDaemon> daemon(new PulseDaemon());
    daemon->_Folder = pattern;
    daemon->_Server = "unix:" + daemon->_Folder + "/native";
    for (auto* name : { "run", "state", "home" })
        std::filesystem::create_directory(daemon->_Folder + "/" + name);
    {
        // The surrounding block closes the stream, so the whole config is in the file before the
        // daemon reads it.
        std::ofstream config(daemon->_Folder + "/daemon.pa");
        config << "load-module module-null-sink sink_name=" << NULL_SINK << "\n";
        if (options.streamRestore)
            config << "load-module module-stream-restore restore_device=false\n";
        config << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << daemon->_Folder << "/native\n";
        config << "set-default-sink " << NULL_SINK << "\n";
    }

    // Built before the fork: the child may not allocate.
    std::vector<std::string> environment = {
        "XDG_RUNTIME_DIR=" + daemon->_Folder + "/run",
        "PULSE_RUNTIME_PATH=" + daemon->_Folder + "/run/pulse",
        "PULSE_STATE_PATH=" + daemon->_Folder + "/state",
        "HOME=" + daemon->_Folder + "/home",
        // No session bus: the daemon must not start one, or reach the desktop's.
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "PATH=/usr/bin:/bin",
    };
    // Staying in the foreground keeps the forked pid the daemon's own, which waitpid and kill rely
    // on. `-n` skips the default script, so the modules come from daemon.pa alone, and the idle
    // time of -1 keeps the daemon alive between clients.
    std::vector<std::string> arguments = { program, "--daemonize=no", "--exit-idle-time=-1", "-n", "-F",
        daemon->_Folder + "/daemon.pa", "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "--log-level=error" };
    // These pointers refer into the strings of `arguments`, which must stay unchanged until
    // execve; the same holds for `envp` and `environment`.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    auto logPath = daemon->_Folder + "/daemon.log";
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0) {
        error = "no log file for pulseaudio";
        return nullptr;
    }
    daemon->_Pid = fork();
    if (daemon->_Pid == 0) {
        // Only system calls from here on: the parent has other threads. The daemon ends with the
        // test process even when the test dies without its destructors.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The duplicates do not inherit O_CLOEXEC, so stdout and stderr stay open across execve
        // while `log` itself is closed.
        dup2(log, 1);
        dup2(log, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(log);
    if (daemon->_Pid < 0) {
        error = "could not start pulseaudio";
        return nullptr;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(daemon->_Pid, &status, WNOHANG) == daemon->_Pid) {
            // The child is already reaped and its pid may be reused; -1 keeps the destructor from
            // signalling it.
            daemon->_Pid = -1;
            error = "pulseaudio exited at start: " + daemon->_ReadLog();
            return nullptr;
        }
        if (PulseTestClient::Connect(daemon->_Server, std::chrono::milliseconds(200)))
            return daemon;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "pulseaudio did not answer within 5 s: " + daemon->_ReadLog();
    return nullptr;
}

PulseDaemon::~PulseDaemon()
{
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(_Folder, ignored);
}

// Asks with SIGTERM, polls for about 3 s, then forces the end with SIGKILL and a blocking wait, so
// no zombie is left. A second call, such as the destructor's after a test's own, finds `_Pid` at
// -1 and does nothing.
void PulseDaemon::Stop()
{
    if (_Pid <= 0)
        return;
    kill(_Pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(_Pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_Pid, SIGKILL);
            waitpid(_Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _Pid = -1;
}

std::string PulseDaemon::_ReadLog() const
{
    std::ifstream log(_Folder + "/daemon.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

}
