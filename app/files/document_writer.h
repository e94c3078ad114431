#pragma once

#include "core/json.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class EntityLifecycleManager;
class SafeTolvane;

// The whole native document of the model, built in memory before anything is written.
struct DocumentExport {
    Json document;
    // One line per entity that could not be written whole ("nurbs_curve 20003: ..."); such an
    // entity is left out of the document, never written with made-up values.
    std::vector<std::string> failures;
    // The progress callback asked to stop: the document is incomplete and must not be written.
    bool cancelled = false;
};

// Told after each entity (entities done, entities in all); answering false cancels.
using DocumentProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Builds the document of every entity the registry holds, in registration order. Every entity is
// written from what the kernel holds now: free-form curves and surfaces and points whole (control
// points, degrees, knots, weights, coordinates), lines, circles, arcs, ellipses and analytic and
// constructed surfaces by their defining values, completed from the record's creation values
// where the kernel keeps none (cone, torus, extrusion, a Coons patch's boundary curves). Other
// types are written from their record. Without a loaded kernel only those other types are written.
DocumentExport export_model_document(const EntityLifecycleManager& registry, SafeTolvane* kernel,
                                     const std::string& version, const DocumentProgress& progress = {});

// The local date and time as ISO 8601 text with microseconds (left out when 0).
std::string document_timestamp();

// "Revolve_Surface" for "revolve_surface": each word capitalised, underscores kept.
std::string document_type_label(const std::string& type);
