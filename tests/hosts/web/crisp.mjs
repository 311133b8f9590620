// Whether the window's squares are crisp on screen, from a picture of it:
// `pixel(x, y)` gives "r,g,b" of the picture, whose origin is the window's
// top left corner, `top` the client's top in it (device pixels, below the
// title bar, whose colour is `bar`), `ratio` device pixels a logical pixel.
// Counts the pixels of the well that are neither black, white nor a square's
// centre colour (blended), those inside a square's outline that are not its
// colour (ragged), those of the client's top row and the title bar's bottom
// row that are a blend of the two (seam), and the squares. Self-contained: the
// tests in Chromium run it in the page, given its source.
export function crispness(pixel, width, height, ratio, top, bar) {
  const at = (logical) => Math.floor(logical * ratio + 0.5);
  const colour = (x, y) => pixel(x, top + y);
  const colours = new Set(['0,0,0', '255,255,255']);
  let squares = 0;
  for (let row = 0; row < 20; ++row) for (let column = 0; column < 10; ++column) {
    const centre = colour(at(167 + 20 * column + 10), at(20 * row + 10));
    if (centre !== '0,0,0') ++squares;
    colours.add(centre);
  }
  let blended = 0;
  for (let y = 0; y < at(400); ++y) {
    for (let x = at(167); x < at(367); ++x) if (!colours.has(colour(x, y))) ++blended;
  }
  const line = Math.max(1, Math.floor(ratio + 1e-9));
  let ragged = 0;
  for (let row = 0; row < 20; ++row) for (let column = 0; column < 10; ++column) {
    const x0 = 167 + 20 * column, y0 = 20 * row;
    const centre = colour(at(x0 + 10), at(y0 + 10));
    if (centre === '0,0,0') continue;
    for (let y = at(y0) + line; y < at(y0 + 20); ++y) {
      for (let x = at(x0) + line; x < at(x0 + 20); ++x) if (colour(x, y) !== centre) ++ragged;
    }
  }
  let seam = 0;
  for (let x = 0; x < Math.floor(573 * ratio); ++x) {
    if (!colours.has(colour(x, 0))) ++seam;
    if (colour(x, -1) !== bar) ++seam;
  }
  return {blended, ragged, seam, squares};
}
