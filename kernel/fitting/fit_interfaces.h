#pragma once

// What a refit samples: curve and surface sources behind small evaluator interfaces, the record of
// the parameters where a source has knots or breaks, one curve sample, and the options of a
// surface approximation.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace orn::geometry {

// Parameters of discontinuity kinds 0, 1 and 2, each list sorted. Kind k marks a parameter the
// rebuilt geometry keeps as a knot of multiplicity degree - k (kind 0: a break in the tangent).
class DiscontinuityInfo {
public:
    // Ignored for kinds outside 0..2 and for a parameter within 1e-10 below the next entry.
    void addDiscontinuity(double parameter, int kind);
    std::vector<double> getDiscontinuities(int kind) const;
    // Every entry, by parameter, then kind.
    std::vector<std::pair<double, int>> getAllDiscontinuities() const;
    bool isDiscontinuous(double parameter, int kind, double tolerance) const;
    void clear();
    void merge(const DiscontinuityInfo& other);

private:
    std::array<std::vector<double>, 3> lists;
};

// Interior knot groups (knots within 1e-12 of the group's first) of multiplicity m are recorded
// with kind degree - m when that is 0 (the tangent may break) or 1 (the curvature may); knots the
// spline passes with continuous curvature are no breaks. The end knots are the domain.
void extractKnotMultiplicities(const std::vector<double>& knots, int degree, DiscontinuityInfo& record);
// The distinct knot values strictly inside (low, high), sorted.
std::vector<double> interiorKnotValues(const std::vector<double>& knots, double low, double high);

class CurveSampleData {
public:
    explicit CurveSampleData(int dimension);
    void setParameter(double t) { parameter = t; }
    double getParameter() const { return parameter; }
    void setPosition(const foundation::Point3D& p);
    foundation::Point3D getPosition() const;
    void setDerivative(const foundation::Vector3D& d);
    foundation::Vector3D getDerivative() const;
    void setG0Deviation(double value) { g0Deviation = value; }
    double getG0Deviation() const { return g0Deviation; }
    void setKnotStatus(bool value) { knotStatus = value; }
    bool getKnotStatus() const { return knotStatus; }

private:
    int dimension;
    double parameter = 0.0;
    std::vector<double> position;
    std::vector<double> derivative;
    bool hasDerivative = false;
    double g0Deviation = 0.0;
    bool knotStatus = false;
};

enum class EvaluateCurveSide : int { LEFT = 0, RIGHT = 1, EITHER = 2 };
enum class ParameterDirection : int { NONE = -1, U = 0, V = 1 };

// A curve source. evaluate writes the point at t and, for a non-null array and order > 0, the
// first `order` derivatives (element k - 1 the k-th); false when the point cannot be produced.
class CurveEvaluatorInterface {
public:
    virtual ~CurveEvaluatorInterface() = default;
    virtual std::pair<double, double> getParameterRange() const = 0;
    virtual std::shared_ptr<DiscontinuityInfo> getDiscontinuityInfo() = 0;
    virtual bool evaluate(double t, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                          EvaluateCurveSide side) const = 0;
    virtual bool isPeriodic() const = 0;
    virtual bool isClosed() const { return isPeriodic(); }
    // Sorted parameters strictly inside the range where the source's polynomial pieces meet
    // (every distinct interior knot of a spline), whether or not its shape breaks there.
    virtual std::vector<double> getPieceJoints() const { return {}; }
};

// What a curve refit consumes.
class FitCurveInterface {
public:
    virtual ~FitCurveInterface() = default;
    virtual std::pair<double, double> getParameterRange() const = 0;
    virtual const DiscontinuityInfo& getDiscontinuityInfo() const = 0;
    virtual bool evaluate(double t, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                          EvaluateCurveSide side) const = 0;
    virtual bool isPeriodic() const = 0;
    virtual bool isClosed() const { return isPeriodic(); }
    // As CurveEvaluatorInterface::getPieceJoints.
    virtual std::vector<double> getPieceJoints() const { return {}; }
};

// Adapts a curve source (which must outlive it); the discontinuities are asked for once.
class ConcreteFitCurve : public FitCurveInterface {
public:
    explicit ConcreteFitCurve(CurveEvaluatorInterface& evaluator);
    std::pair<double, double> getParameterRange() const override { return evaluator.getParameterRange(); }
    const DiscontinuityInfo& getDiscontinuityInfo() const override;
    bool evaluate(double t, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateCurveSide side) const override
    {
        return evaluator.evaluate(t, position, derivatives, order, side);
    }
    bool isPeriodic() const override { return evaluator.isPeriodic(); }
    std::vector<double> getPieceJoints() const override { return evaluator.getPieceJoints(); }

private:
    CurveEvaluatorInterface& evaluator;
    mutable DiscontinuityInfo cachedDiscontinuities;
    mutable bool discontinuitiesCached = false;
};

// Options of a surface approximation: "order" is the polynomial degree; index 0 is u, 1 is v;
// tolerances are (position, tangent).
class ApproxOptions {
public:
    // Throws std::invalid_argument: "Polynomial orders must be >= 1", "Tolerances must be positive",
    // "Knot vectors must be non-decreasing".
    ApproxOptions(const std::array<int, 2>& orders, const std::array<double, 2>& tolerances,
                  ParameterDirection loftDirection = ParameterDirection::NONE,
                  const std::array<int, 2>& knotCounts = {0, 0}, const double* const* knotArrays = nullptr);

    const std::array<int, 2>& getOrders() const { return orders; }
    const std::array<double, 2>& getTolerances() const { return tolerances; }
    const std::array<int, 2>& getTargetControlPoints() const { return targetControlPoints; }
    ParameterDirection getLoftDirection() const { return loftDirection; }
    bool quickExit() const { return quickExitFlag; }
    bool useTargetControlPoints() const { return useTargets; }
    // Null for a direction other than 0 or 1 or an empty vector.
    const std::vector<double>* getInitialKnots(int direction) const;
    void setInitialKnots(int direction, const std::vector<double>& knots);
    void setQuickExit(bool value) { quickExitFlag = value; }
    void setTargetControlPoints(int u, int v);

private:
    std::array<int, 2> orders;
    std::array<std::vector<double>, 2> initialKnots;
    std::array<double, 2> tolerances;
    ParameterDirection loftDirection;
    bool quickExitFlag = false;
    std::array<int, 2> targetControlPoints{0, 0};
    bool useTargets = false;
};

std::shared_ptr<ApproxOptions> createDefaultApproxOptions(const std::array<int, 2>& orders,
                                                          const std::array<double, 2>& tolerances,
                                                          ParameterDirection direction);

} // namespace orn::geometry
