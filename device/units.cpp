// SPDX-License-Identifier: MIT
#include "device/units.h"

namespace vpe {

std::optional<SerialBytes> QuerySerialNumber(HidLibrary& lib, DeviceHandle& handle)
{
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    if (lib.Exchange(handle, SerialQueryReport(), answer) != 0)
        return std::nullopt;  // what a failed query left in the answer is no serial number
    return SerialBytes{answer[0], answer[1], answer[2], answer[3]};
}

SerialBytes ReadSerialNumber(HidLibrary& lib, DeviceHandle& handle)
{
    return QuerySerialNumber(lib, handle).value_or(SerialBytes{});
}

std::string SerialNumberText(const SerialBytes& serial)
{
    std::string text;
    int digitSum = 0;
    for (const std::uint8_t byte : serial) {
        if (byte == 0)
            break;
        const char c = static_cast<char>(byte);
        text.push_back(c);
        if (c >= '0' && c <= '9')
            digitSum += c - '0';
    }
    std::size_t zeros = 0;
    while (text.size() - zeros > 1 && text[zeros] == '0')
        ++zeros;
    text.erase(0, zeros);
    text.push_back(static_cast<char>('0' + digitSum % 10));
    return text;
}

namespace {

// Opens `unit`, reads its serial-number text and closes it again.
std::optional<std::string> ProbeSerialText(HidLibrary& lib, std::int32_t productId, int unit,
                                           const std::function<void(int unit)>& unopened = {})
{
    DeviceHandle handle{};
    if (lib.Open(productId, handle, unit) != 0) {
        if (unopened)
            unopened(unit);
        return std::nullopt;
    }
    const std::string text = SerialNumberText(ReadSerialNumber(lib, handle));
    lib.Close(handle);
    return text;
}

}  // namespace

int SelectUnit(HidLibrary& lib, std::int32_t productId, UnitChooser& chooser, UnitUse use)
{
    std::array<std::string, kMaxUnits> texts;
    chooser.ProcessEvents();
    DeviceHandle handle{};
    if (lib.Open(productId, handle, 2) != 0)
        return 1;
    chooser.ShowDetecting();
    texts[1] = SerialNumberText(ReadSerialNumber(lib, handle));
    lib.Close(handle);
    if (auto text = ProbeSerialText(lib, productId, 1))
        texts[0] = *text;
    int found = 2;
    if (auto text = ProbeSerialText(lib, productId, 3)) {
        texts[2] = *text;
        found = 3;
    }
    if (found == 3) {
        if (auto text = ProbeSerialText(lib, productId, 4)) {
            texts[3] = *text;
            found = 4;
        }
    }
    return chooser.Choose(texts, found, use);
}

std::optional<int> FindUnitBySerial(HidLibrary& lib, std::int32_t productId, const std::string& text,
                                    const std::function<void(int unit)>& unopened)
{
    for (int unit = 1; unit <= kMaxUnits; ++unit)
        if (ProbeSerialText(lib, productId, unit, unopened) == text)
            return unit;
    return std::nullopt;
}

}  // namespace vpe
