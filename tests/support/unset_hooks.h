#pragma once
// Which hooks of a hooks record hold nothing. A hooks record is a plain struct whose members are
// std::function hooks or hooks records themselves (nested records are searched too). The members are found
// by position, without naming them, so a member added to a record later is checked as soon as it exists:
// the wiring test of the running program needs no list of names to keep up to date.
//
// A hook is reported by its position in declaration order, counted from 1 ("3"; "2.1" for the first
// member of the record in member 2).
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace spiro::test {

namespace hooks_detail {

// Stands in for any member when a record's members are counted; never called.
struct AnyMember {
    template <class T>
    operator T() const;  // NOLINT(google-explicit-constructor)
};
template <std::size_t>
using AnyAt = AnyMember;

template <class Record, std::size_t... I>
constexpr bool takes_members(std::index_sequence<I...>) {
    return requires {
        Record{AnyAt<I>{}...};
    };
}

// The number of members: the most initialisers the record's braces take.
template <class Record, std::size_t N = 0>
constexpr std::size_t member_count() {
    if constexpr (takes_members<Record>(std::make_index_sequence<N + 1>{})) {
        return member_count<Record, N + 1>();
    } else {
        return N;
    }
}

template <class T>
struct is_function : std::false_type {};
template <class Signature>
struct is_function<std::function<Signature>> : std::true_type {};

template <class Record>
void collect_unset(const Record& record, const std::string& prefix, std::vector<std::string>& unset);

template <class... Member>
void collect_members(const std::string& prefix, std::vector<std::string>& unset, const Member&... member) {
    int position = 0;
    const auto check = [&](const auto& m) {
        const std::string name = prefix + std::to_string(++position);
        using M = std::remove_cvref_t<decltype(m)>;
        if constexpr (is_function<M>::value) {
            if (!m) unset.push_back(name);
        } else {
            static_assert(std::is_aggregate_v<M>, "a member that is neither a hook nor a hooks record");
            collect_unset(m, name + ".", unset);
        }
    };
    (check(member), ...);
}

template <class Record>
void collect_unset(const Record& r, const std::string& prefix, std::vector<std::string>& unset) {
    static_assert(std::is_aggregate_v<Record>, "a hooks record is a plain struct");
    constexpr std::size_t n = member_count<Record>();
    static_assert(n >= 1 && n <= 20, "records of 1 to 20 members; add a line below for more");
    // Structured bindings need the exact count, one line per size.
    // clang-format off
    if constexpr (n == 1) { const auto& [a] = r; collect_members(prefix, unset, a); }
    else if constexpr (n == 2) { const auto& [a, b] = r; collect_members(prefix, unset, a, b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = r; collect_members(prefix, unset, a, b, c); }
    else if constexpr (n == 4) { const auto& [a, b, c, d] = r; collect_members(prefix, unset, a, b, c, d); }
    else if constexpr (n == 5) {
        const auto& [a, b, c, d, e] = r; collect_members(prefix, unset, a, b, c, d, e);
    } else if constexpr (n == 6) {
        const auto& [a, b, c, d, e, f] = r; collect_members(prefix, unset, a, b, c, d, e, f);
    } else if constexpr (n == 7) {
        const auto& [a, b, c, d, e, f, g] = r; collect_members(prefix, unset, a, b, c, d, e, f, g);
    } else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, f, g, h] = r; collect_members(prefix, unset, a, b, c, d, e, f, g, h);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, f, g, h, i] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i);
    } else if constexpr (n == 10) {
        const auto& [a, b, c, d, e, f, g, h, i, j] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j);
    } else if constexpr (n == 11) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k);
    } else if constexpr (n == 12) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l);
    } else if constexpr (n == 13) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m);
    } else if constexpr (n == 14) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o);
    } else if constexpr (n == 15) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p);
    } else if constexpr (n == 16) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q);
    } else if constexpr (n == 17) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s);
    } else if constexpr (n == 18) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t);
    } else if constexpr (n == 19) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t, u] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t, u);
    } else {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t, u, v] = r;
        collect_members(prefix, unset, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q, s, t, u, v);
    }
    // clang-format on
}

}  // namespace hooks_detail

// The positions of the hooks of `record` that hold nothing; empty when every hook is given.
template <class Record>
std::vector<std::string> unset_hooks(const Record& record) {
    std::vector<std::string> unset;
    hooks_detail::collect_unset(record, "", unset);
    return unset;
}

// The number of members of a hooks record (what unset_hooks walks), for the helper's own test.
template <class Record>
constexpr std::size_t hook_member_count() {
    return hooks_detail::member_count<Record>();
}

}  // namespace spiro::test
