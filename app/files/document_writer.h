#pragma once

#include "support/json.h"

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

// Builds the document of every entity the registry holds, in registration order. Each curve and
// surface is written as the kernel's own record of it ("kernel_record"), exact and whole even when
// it is built on curves the document does not hold; beside it the entry keeps the values the
// application reads without the kernel: free-form curves and surfaces and points whole (control
// points, degrees, knots, weights, coordinates), lines, circles, arcs, ellipses and analytic and
// constructed surfaces by their defining values where they can be had, other types their record's
// values. An entity the kernel has no record of is written from those values when they rebuild it,
// and is a failure otherwise. Every entry keeps the entity's name, visibility and "display"
// settings.
DocumentExport export_model_document(const EntityLifecycleManager& registry, SafeTolvane* kernel,
                                     const std::string& version, const DocumentProgress& progress = {});

// The local date and time as ISO 8601 text with microseconds (left out when 0).
std::string document_timestamp();

// "Revolve_Surface" for "revolve_surface": each word capitalised, underscores kept.
std::string document_type_label(const std::string& type);
