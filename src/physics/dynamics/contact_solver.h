#pragma once

#include <cstdint>
#include <span>
#include <vector>

class GColShape;
class Tau;
class TauItem;
struct GColNode;

/// The body of the item that holds the shape. Every item that the physics world collides has one.
TauItem& BodyOf(const GColShape& shape);

/// Resolves contacts by sequential impulses: each pass visits every contact of every node, backwards and forwards in
/// turn, and takes away the speed with which its two bodies approach.
///
/// Two nodes influence each other only through a body that both can push. So nodes are sorted into levels, each one
/// level above the last earlier node that shares such a body with it, and those of a level are solved four at a time.
/// Every body meets its contacts in the same order as it would one node at a time, and the results are the same.
class TauContactSolver {
public:
    enum class Phase : bool {
        Bounce, ///< With restitution, and pushing out of penetration.
        Stop,
    };

    TauContactSolver();
    ~TauContactSolver();

    /// Changes the velocities of the bodies in the world's nodes. Allocates only when there are more than ever before.
    void Solve(const Tau& world, Phase phase);

private:
    struct Entry {
        std::uint32_t level;
        std::uint32_t contact_count;
        const GColNode* node;
    };
    struct Row;
    struct Batch;

    void SortIntoLevels(std::span<const GColNode> nodes);
    void BuildBatches(const Tau& world, Phase phase);
    void AddBatch(const Tau& world, Phase phase, std::span<const Entry> members);

    std::vector<Entry> entries;
    std::vector<Batch> batches;
    std::vector<Row> rows;
};
