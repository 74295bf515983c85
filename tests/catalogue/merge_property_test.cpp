// Random bases and random edits on both sides: the merge keeps what either side added,
// drops what one side deleted and the other left alone, never doubles a link, and gives
// the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "catalogue/merge/catalogue_merge.h"
#include "catalogue/merge/merge_match.h"

namespace mirel {
namespace {

struct Sec {
    std::string entry;
    std::vector<std::string> links;  // "address|title"
};
using Cat = std::vector<Sec>;

std::string bytes(const Cat& c) {
    std::string out;
    for (const Sec& s : c) {
        out += "[" + s.entry + "]\r\n";
        for (const auto& l : s.links) out += l + "\r\n";
        out += "\r\n";
    }
    return out;
}

std::string addressOf(const std::string& l) { return l.substr(0, l.find('|')); }

// address -> (section entry, line) of every link; a second copy of an address is kept
// as a count.
struct Links {
    std::map<std::string, std::pair<std::string, std::string>> at;
    std::map<std::string, int> count;
};
Links links(const Cat& c) {
    Links out;
    for (const Sec& s : c)
        for (const auto& l : s.links) {
            out.at[addressOf(l)] = {s.entry, l};
            ++out.count[addressOf(l)];
        }
    return out;
}
Links links(const std::string& b) {
    const merge::Doc d = merge::parseDoc(b);
    Links out;
    for (std::size_t l = 0; l < d.lines.size(); ++l) {
        const merge::Key k = merge::keyOf(d.lines[l]);
        if (!k.link) continue;
        out.at[std::string(k.text)] = {std::string(d.secs[d.secOf[l]].entry),
                                       std::string(d.lines[l])};
        ++out.count[std::string(k.text)];
    }
    return out;
}

class Editor {
public:
    Editor(std::mt19937& rng, int& serial) : rng_(rng), serial_(serial) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    Cat base() {
        Cat c;
        const int sections = 1 + pick(5);
        for (int s = 0; s < sections; ++s) {
            Sec sec{"S" + std::to_string(serial_++), {}};
            const int n = pick(8);
            for (int i = 0; i < n; ++i) sec.links.push_back(fresh());
            c.push_back(std::move(sec));
        }
        return c;
    }

    // A few random edits; `shared` is a link both sides may add.
    void edit(Cat& c, const std::string& shared) {
        const int steps = 1 + pick(6);
        for (int i = 0; i < steps; ++i) {
            if (c.empty()) c.push_back({"S" + std::to_string(serial_++), {}});
            Sec& s = c[static_cast<std::size_t>(pick(static_cast<int>(c.size())))];
            switch (pick(9)) {
                case 0:  // add
                    s.links.insert(s.links.begin() + pick(static_cast<int>(s.links.size()) + 1),
                                   fresh());
                    break;
                case 1:  // add the shared one, to the first section
                    if (!links(c).count.count(addressOf(shared))) c[0].links.push_back(shared);
                    break;
                case 2:  // delete
                    if (!s.links.empty())
                        s.links.erase(s.links.begin() + pick(static_cast<int>(s.links.size())));
                    break;
                case 3:  // edit the title
                    if (!s.links.empty()) {
                        std::string& l = s.links[static_cast<std::size_t>(
                            pick(static_cast<int>(s.links.size())))];
                        l = addressOf(l) + "|t" + std::to_string(serial_++);
                    }
                    break;
                case 4: {  // move to another section
                    Sec& to = c[static_cast<std::size_t>(pick(static_cast<int>(c.size())))];
                    if (&to == &s || s.links.empty()) break;
                    const auto it = s.links.begin() + pick(static_cast<int>(s.links.size()));
                    to.links.push_back(*it);
                    s.links.erase(it);
                    break;
                }
                case 5:  // reorder
                    std::shuffle(s.links.begin(), s.links.end(), rng_);
                    break;
                case 6:  // add a section
                    c.insert(c.begin() + pick(static_cast<int>(c.size()) + 1),
                             Sec{"S" + std::to_string(serial_++), {fresh()}});
                    break;
                case 7:  // delete a section
                    c.erase(c.begin() + (&s - c.data()));
                    break;
                case 8:  // rename (or restyle) a section
                    s.entry += pick(2) ? "|st" : "r";
                    break;
            }
        }
    }

private:
    std::string fresh() {
        const int n = serial_++;
        return "http://h" + std::to_string(n) + ".example/|t" + std::to_string(n);
    }
    std::mt19937& rng_;
    int& serial_;
};

TEST(MergeProperty, RandomEditsOnBothSidesKeepEveryChange) {
    std::mt19937 rng(20270104);
    int serial = 0;
    for (int round = 0; round < 4000; ++round) {
        Editor ed(rng, serial);
        const Cat base = ed.base();
        const std::string shared = "http://both.example/" + std::to_string(round) + "|both";
        Cat ours = base, theirs = base;
        ed.edit(ours, shared);
        ed.edit(theirs, shared);
        MergeOptions opt;
        opt.allowLargeRemoval = true;
        const MergeResult r = mergeCatalogues(bytes(base), bytes(ours), bytes(theirs), opt);
        ASSERT_EQ(mergeCatalogues(bytes(base), bytes(ours), bytes(theirs), opt).merged, r.merged);
        const Links b = links(base), o = links(ours), t = links(theirs), m = links(r.merged);
        const std::string where = "round " + std::to_string(round) + "\n" + r.merged;
        for (const auto& [address, n] : m.count) ASSERT_EQ(n, 1) << address << " " << where;
        // Added on either side: kept.
        for (const Links* side : {&o, &t}) {
            for (const auto& [address, at] : side->at) {
                if (!b.at.count(address)) {
                    ASSERT_TRUE(m.at.count(address)) << address << " " << where;
                }
            }
        }
        for (const auto& [address, at] : b.at) {
            const bool inO = o.at.count(address), inT = t.at.count(address);
            const bool oSame = inO && o.at.at(address).second == at.second;
            const bool tSame = inT && t.at.at(address).second == at.second;
            // Deleted on one side, the line itself untouched on the other: gone.
            if ((!inO && tSame && t.at.at(address).first == at.first) ||
                (!inT && oSame && o.at.at(address).first == at.first) || (!inO && !inT)) {
                ASSERT_FALSE(m.at.count(address)) << address << " " << where;
            }
            // Kept on both sides: there, with the edit of the side that made one.
            if (inO && inT) {
                ASSERT_TRUE(m.at.count(address)) << address << " " << where;
                const std::string& text = m.at.at(address).second;
                if (oSame) {
                    ASSERT_EQ(text, t.at.at(address).second) << where;
                }
                if (tSame) {
                    ASSERT_EQ(text, o.at.at(address).second) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace mirel
