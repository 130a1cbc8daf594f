// SPDX-License-Identifier: MIT
// RunProcess for Windows: CreateProcessW with both output streams on pipes.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "support/run_process.h"

namespace vpe::test {
namespace {

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back: quoted, with the
// backslashes before a quote (or the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Reads until the writer's end is closed. A read of no bytes that succeeds is no end: it is
// how a pipe passes on a write of no bytes, and more output may follow while the program runs.
void Drain(HANDLE pipe, HANDLE process, std::string& sink)
{
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr)) {
        if (n == 0 && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            break;
        sink.append(buffer, n);
    }
}

// What a text-mode reader gets: the console programs end their lines with CR LF on Windows.
void TextMode(std::string& text)
{
    std::string::size_type to = 0;
    for (std::string::size_type from = 0; from < text.size(); ++from)
        if (!(text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n'))
            text[to++] = text[from];
    text.resize(to);
}

}  // namespace

ProcessOutcome RunProcess(const std::string& program, const std::string& argv0, const std::vector<std::string>& args)
{
    ProcessOutcome outcome;
    SECURITY_ATTRIBUTES inherit{static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0))
        return outcome;
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return outcome;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

    std::wstring commandLine = Quoted(Wide(argv0));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring application = Wide(program);
    const bool started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // A program that never started says why, rather than passing for one that printed nothing.
    if (!started)
        outcome.err = "could not start " + program + ": Windows error " + std::to_string(GetLastError()) + "\n";
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (started) {
        // Both streams at once, so that neither pipe fills up while the other is read.
        std::thread errReader(Drain, errRead, process.hProcess, std::ref(outcome.err));
        Drain(outRead, process.hProcess, outcome.out);
        errReader.join();
        TextMode(outcome.out);
        TextMode(outcome.err);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            outcome.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return outcome;
}

}  // namespace vpe::test
