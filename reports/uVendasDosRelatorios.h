#pragma once

// What the sales reports read of a sale the same way.
namespace vendasDosRelatorios {

// The stock movement M of the sale V and the item at its place I.
inline constexpr const char *kJuncaoDoItem =
    " INNER JOIN estMovimento M WITH (NOLOCK) ON V.idMovimento = M.idMovimento "
    "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal";
// The item with its place, as the reports list it.
inline constexpr const char *kItemComLocal = "I.nmItemTombamento + ' - ' + I.nmLocalCompleto AS nmItem";

} // namespace vendasDosRelatorios
