/*
 * Implements the hidraw backend's polling. Each poll_changes lists the sysfs hidraw folder into a
 * signature string. Only when that signature differs from the last one, or on the first poll, does
 * it run a full hidapi enumeration. Each enumerated node gets a key made of its hidapi path and
 * its sysfs link target. The keys go to update_devices, whose maker builds a HidrawDevice from the
 * matching FoundDevice. USB strings from hidapi are encoded as UTF-8 and then converted to
 * Windows-1252. A failed hid_init leaves last_error_ set and makes every poll return at once.
 */
#include "platform/hid/hidraw_controller.h"

#include <hidapi/hidapi.h>

#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/cp1252.h"
#include "platform/hid/hidraw_device.h"

namespace spiro::platform::hid {
namespace {

// Node name (hidraw3) -> the sysfs path it links to. That path names the HID instance, whose number grows
// with every plug, so a device replaced under the same node name shows as a change.
using NodeListing = std::map<std::string, std::string>;

NodeListing list_nodes(const std::filesystem::path& folder) {
    NodeListing nodes;
    std::error_code error;
    // Errors end the iteration quietly, so a missing or unreadable folder gives an empty listing
    // instead of an exception.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code link_error;
        const auto target = std::filesystem::read_symlink(it->path(), link_error);
        // A node whose link cannot be read is still listed, with an empty target, so its arrival
        // and departure still change the signature.
        nodes[it->path().filename().string()] = link_error ? std::string() : target.string();
    }
    return nodes;
}

// Encodes one code point as UTF-8. For example, U+00E9 (233) is below 0x800, so it gives 0xC3
// (0xC0 | 233>>6) then 0xA9 (0x80 | 233&0x3F). Values from 0x110000 up become '?'.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += '?';
    }
}

// hidapi gives the USB strings as wide characters; the program keeps Windows-1252 bytes.
std::string wide_to_cp1252(const wchar_t* text) {
    if (text == nullptr) return {};
    std::string utf8;
    // Each wchar_t is taken as one whole code point, which matches the 32-bit wchar_t of Linux.
    for (const wchar_t* p = text; *p != L'\0'; ++p) append_utf8(utf8, static_cast<char32_t>(*p));
    return utf8_to_cp1252(utf8);
}

struct FoundDevice {
    std::string key;
    std::string path;
    DeviceIdentity identity;
};

std::vector<FoundDevice> enumerate_hidapi(const NodeListing& nodes) {
    std::vector<FoundDevice> found;
    // Vendor and product id 0 ask hidapi for every HID device.
    hid_device_info* const list = hid_enumerate(0, 0);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        if (info->path == nullptr) continue;
        const std::string path = info->path;
        // hidapi lists a node once per top-level usage; the program sees each node once.
        bool seen = false;
        // The first entry for a path wins, so the identity comes from the first usage hidapi lists
        // for that node.
        for (const auto& device : found) seen = seen || device.path == path;
        if (seen) continue;
        const auto node = nodes.find(std::filesystem::path(path).filename().string());
        FoundDevice device;
        device.path = path;
        // The newline separates the path from the link target. Because the target names the HID
        // instance, a device replaced under the same node gets a new key, and update_devices sees
        // a removal plus an arrival. A node missing from the listing gets an empty target.
        device.key = path + '\n' + (node == nodes.end() ? std::string() : node->second);
        device.identity.product = wide_to_cp1252(info->product_string);
        device.identity.serial_number = wide_to_cp1252(info->serial_number);
        device.identity.vendor_id = info->vendor_id;
        device.identity.product_id = info->product_id;
        device.identity.version_number = info->release_number;
        found.push_back(std::move(device));
    }
    // This frees hidapi's strings as well, which is why everything needed was copied into
    // FoundDevice above.
    hid_free_enumeration(list);
    return found;
}

}  // namespace

HidrawController::HidrawController(UiDispatcher& dispatcher, std::filesystem::path sysfs_hidraw_folder)
    : dispatcher_(dispatcher), sysfs_hidraw_folder_(std::move(sysfs_hidraw_folder)) {
    // On failure the controller still exists but never lists a device.
    if (hid_init() != 0) last_error_ = "The HID library could not be started.";
}

void HidrawController::poll_changes() {
    if (!last_error_.empty()) return;
    const NodeListing nodes = list_nodes(sysfs_hidraw_folder_);
    std::string signature;
    // std::map iterates in name order, so the same set of nodes and targets always gives the same
    // signature.
    for (const auto& [name, target] : nodes) signature += name + '=' + target + '\n';
    // The polled_ flag makes the first poll enumerate whatever the signature, so devices present
    // at start count as arrivals then.
    if (polled_ && signature == last_signature_) return;
    polled_ = true;
    last_signature_ = signature;

    const std::vector<FoundDevice> found = enumerate_hidapi(nodes);
    std::vector<std::string> keys;
    keys.reserve(found.size());
    for (const auto& device : found) keys.push_back(device.key);
    // The maker looks the key up in this poll's found list. It is only called inside
    // update_devices, while found is still alive.
    update_devices(keys, [&](const std::string& key) -> std::shared_ptr<ListedDevice> {
        for (const auto& device : found) {
            if (device.key == key)
                return std::make_shared<HidrawDevice>(device.identity, device.path, dispatcher_);
        }
        return nullptr;
    });
}

}  // namespace spiro::platform::hid
