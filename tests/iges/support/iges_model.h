// Small IGES files for tests, and what igesload makes of them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/sandbox.h"

namespace quintor::test {

inline constexpr const char* subordinate = "00010000";

struct de_fields {
    int form = 0;
    int matrix = 0;
    int level = 0;
    int color = 0;
    std::string status = "00000000";
    std::string label;
};

// Parameters joined by commas: params(1, 0.5, vec3{1, 2, 3}, std::vector{4, 5}, "2HIN").
std::string params(int value);
std::string params(double value);
std::string params(const vec3& p);
inline std::string params(const std::string& text) { return text; }

template <class T>
std::string params(const std::vector<T>& values) {
    std::string text;
    for (const T& value : values) text += (text.empty() ? "" : ",") + params(value);
    return text;
}

template <class First, class Second, class... Rest>
std::string params(const First& first, const Second& second, const Rest&... rest) {
    return params(first) + "," + params(second, rest...);
}

// A Global section. Unit 1 is the inch, 2 the millimetre.
std::string global_parameters(double scale = 1, int unit = 1);

class iges_model {
public:
    std::vector<std::string> start = {"A test"};
    std::string global = global_parameters();
    std::string line_end = "\n";

    // Returns the entity's DE number. The type and the closing ';' are added to the parameters.
    int add(int type, const std::string& parameters, const de_fields& fields = {});

    // The same with the parameter data as it is to stand in the file.
    int add_raw(int type, const std::string& data, const de_fields& fields = {});

    // The DE number that the next entity will get, or the one `ahead` entities behind it.
    int next_de(int ahead = 0) const {
        return 2 * (static_cast<int>(entities_.size()) + ahead) + 1;
    }

    std::string text() const;

private:
    struct entity {
        int type;
        std::string data;
        de_fields fields;
    };
    std::vector<entity> entities_;
};

struct loaded : run_result {
    design dsn;

    // The summary's numbers of translated and discarded entities; zeros when it has no such row.
    std::pair<int, int> counted(int type, int form = 0) const;
};

// Runs igesload on the text in a sandbox of its own. With `settings`, there is an igesload.cfg with
// those lines in its DEFAULT section.
loaded load_iges(const std::string& text, const arguments& options = {},
                 const std::string& settings = {});

inline loaded load_iges(const iges_model& model, const arguments& options = {},
                        const std::string& settings = {}) {
    return load_iges(model.text(), options, settings);
}

}  // namespace quintor::test
