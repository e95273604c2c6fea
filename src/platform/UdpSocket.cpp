/*
 * Converts IPv4 addresses between dotted text and host-order integers, and classifies them by
 * first octet.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>

namespace plat {

std::optional<uint32_t> parseIpv4(const std::string& text) {
    in_addr addr{};
    if (text.size() > 15 || inet_pton(AF_INET, text.c_str(), &addr) != 1) return std::nullopt;
    return ntohl(addr.s_addr);
}

std::string formatIpv4(uint32_t ip) {
    in_addr addr{};
    addr.s_addr = htonl(ip);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &addr, text, sizeof text)) return "0.0.0.0";
    return text;
}

bool isUnicastIpv4(uint32_t ip) {
    uint32_t first = ip >> 24;
    return first != 0 && first < 224;
}

}  // namespace plat
