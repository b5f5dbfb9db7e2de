#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "apps/devserver/store/StoreSchema.h"

namespace devserver {

using SqlValue = std::variant<int64_t, double, std::string>;
/// The rows of an answer, each column as text (NULL as "").
using SqlRows = std::vector<std::vector<std::string>>;

/// One statement at a time on a store's connection, written once for both kinds of store: the
/// parameters are $1, $2, … in order. The store holds its lock while a runner is in use.
class SqlRunner {
public:
    virtual ~SqlRunner() = default;
    /// Runs `sql` (one statement) with `params`; the answer's rows go to `rows` when given.
    /// Answers "" or the database's error.
    virtual std::string Run(const std::string& sql, const std::vector<SqlValue>& params = {},
                            SqlRows* rows = nullptr) = 0;
    virtual StoreSchema::Dialect dialect() const = 0;
};

}  // namespace devserver
