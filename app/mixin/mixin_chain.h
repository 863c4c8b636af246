#pragma once

#include <type_traits>

#include "mixin/first_frame_mixin.h"
#include "mixin/stream_list_mixin.h"

// Questions about the chain of mixins a page state is built of, asked at
// compile time: a mixin is a class template deriving from its parameter, so
// Mixin<Base> is one link and the page state ends the chain.
namespace mixin_chain {

template <template <class> class Mixin>
struct Tag {};

// Mixin<Base> is a link only where it derives from Base: StreamListMixin<Item>
// is no link over Item, it is FirstFrameMixin over the page state.
template <template <class> class Mixin, class Base>
concept Link = std::is_base_of_v<Base, Mixin<Base>>;

// How often Mixin appears in the chain of State.
template <template <class> class Mixin, class State>
inline constexpr int count = 0;
template <template <class> class Mixin, template <class> class Outer, class Base>
requires Link<Outer, Base>
inline constexpr int count<Mixin, Outer<Base>> =
    int(std::is_same_v<Tag<Mixin>, Tag<Outer>>) + count<Mixin, Base>;
template <template <class> class Mixin, class Item, class Base>
inline constexpr int count<Mixin, StreamListMixin<Item, Base>> = count<Mixin, FirstFrameMixin<Base>>;

// Every mixin of the chain of State appears in it once.
template <class State>
inline constexpr bool eachOnce = true;
template <template <class> class Outer, class Base>
requires Link<Outer, Base>
inline constexpr bool eachOnce<Outer<Base>> = count<Outer, Base> == 0 && eachOnce<Base>;
template <class Item, class Base>
inline constexpr bool eachOnce<StreamListMixin<Item, Base>> = eachOnce<FirstFrameMixin<Base>>;

}  // namespace mixin_chain
