#pragma once

// The protocol of the kernel's one-shot geometry engines: check the inputs, build the geometry,
// tell why the last step failed.

#include <string>

namespace orn::geometry {

template <typename Result>
class GeometricEngine {
public:
    GeometricEngine() = default;
    GeometricEngine(const GeometricEngine&) = default;
    GeometricEngine& operator=(const GeometricEngine&) = default;
    virtual ~GeometricEngine() = default;

    virtual Result create_geometry() = 0;
    virtual bool validate_inputs() const = 0;
    virtual std::string get_error_message() const = 0;

protected:
    // The curve of a run's result record, or nothing when the run failed.
    template <typename Record>
    static Result geometryOf(Record&& record)
    {
        return record.success ? std::move(record.curve) : Result();
    }

    // Const so that the const input check can record why it failed.
    void set_error(const std::string& text) const { error_message = text; }

    mutable std::string error_message;
};

} // namespace orn::geometry
