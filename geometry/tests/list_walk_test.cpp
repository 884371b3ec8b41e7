#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "geometry/list_walk.h"

namespace {

struct Node {
  int id = 0;
  Node* next = nullptr;
};

// Nodes of one array linked in the given order of their indices.
std::vector<Node> Linked(const std::vector<int>& order, size_t size) {
  std::vector<Node> nodes(size);
  for (size_t i = 0; i < size; ++i) nodes[i].id = static_cast<int>(i);
  for (size_t k = 0; k + 1 < order.size(); ++k) nodes[order[k]].next = &nodes[order[k + 1]];
  return nodes;
}

// Orders whose steps hold for a while and then change: forward and backward runs, single
// jumps, a step that lands on a real node which is not the next one, and a random order.
std::vector<std::vector<int>> Orders() {
  std::vector<std::vector<int>> orders = {
      {0},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
      {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {0, 2, 4, 6, 5, 7, 9, 8, 1, 3},
      {0, 1, 2, 3, 9, 4, 5, 6, 7, 8},
      {3, 4, 5, 0, 1, 2, 6, 7, 8, 9},
  };
  std::vector<int> shuffled(10);
  for (int i = 0; i < 10; ++i) shuffled[i] = i;
  std::mt19937 random(7);
  for (int n = 0; n < 20; ++n) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    orders.push_back(shuffled);
  }
  return orders;
}

TEST(List_walk, Next_item_follows_the_links_whatever_the_guess) {
  for (const std::vector<int>& order : Orders()) {
    std::vector<Node> nodes = Linked(order, 10);
    for (intptr_t start : {intptr_t{0}, intptr_t{sizeof(Node)}, -intptr_t{sizeof(Node)}}) {
      std::vector<int> walked;
      intptr_t step = start;
      for (const Node* node = &nodes[order[0]]; node; node = Next_item(node, &Node::next, step)) {
        walked.push_back(node->id);
      }
      EXPECT_EQ(walked, order);
    }
  }
}

TEST(List_walk, Next_four_groups_the_items_and_repeats_the_last) {
  for (const std::vector<int>& order : Orders()) {
    std::vector<Node> nodes = Linked(order, 10);
    std::vector<int> grouped;
    intptr_t step = 0;
    for (Node* node = &nodes[order[0]]; node;) {
      Node* group[4];
      node = Next_four(node, &Node::next, group, step);
      for (Node* item : group) grouped.push_back(item->id);
    }
    std::vector<int> expected = order;
    while (expected.size() % 4 != 0) expected.push_back(order.back());
    EXPECT_EQ(grouped, expected);
  }
}

}  // namespace
