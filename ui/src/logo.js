// The logo, drawn on a 120-unit square: an open rounded square (its top-right
// corner left open) in the text colour, a dot in that corner and a
// four-pointed star in the centre, both in pink. One description serves the
// page (built with DOM calls), favicon.svg and the raster icons
// (scripts/icons.mjs).

export const LOGO_SIZE = 120;
export const LOGO_PINK = '#FF5CA8';

/** The frame: one stroke, width 12, round ends. */
export const LOGO_FRAME = Object.freeze({
  d: 'M70 16H40A24 24 0 0 0 16 40V80A24 24 0 0 0 40 104H80A24 24 0 0 0 104 80V50',
  width: 12,
});

/** The dot in the open corner. */
export const LOGO_DOT = Object.freeze({ cx: 97, cy: 23, r: 10 });

/** The star: four points joined by inward curves. */
export const LOGO_STAR = Object.freeze({
  d: 'M60 36Q63.5 56.5 84 60Q63.5 63.5 60 84Q56.5 63.5 36 60Q56.5 56.5 60 36Z',
});

const SVG_NS = 'http://www.w3.org/2000/svg';

/**
 * The logo as an `svg` element, built without parsing any mark-up.
 * @param {number} [size] shown width and height in pixels
 * @returns {SVGSVGElement}
 */
export function logoElement(size = 26) {
  const make = (tag, attrs) => {
    const node = document.createElementNS(SVG_NS, tag);
    for (const [name, value] of Object.entries(attrs)) node.setAttribute(name, String(value));
    return node;
  };
  const svg = make('svg', {
    class: 'logo', viewBox: `0 0 ${LOGO_SIZE} ${LOGO_SIZE}`, width: size, height: size, 'aria-hidden': 'true',
  });
  svg.append(
    make('path', {
      d: LOGO_FRAME.d, fill: 'none', stroke: 'currentColor', 'stroke-width': LOGO_FRAME.width,
      'stroke-linecap': 'round', 'stroke-linejoin': 'round',
    }),
    make('circle', { cx: LOGO_DOT.cx, cy: LOGO_DOT.cy, r: LOGO_DOT.r, fill: LOGO_PINK }),
    make('path', { d: LOGO_STAR.d, fill: LOGO_PINK }),
  );
  return svg;
}

/**
 * The logo as SVG text (for favicon.svg): the frame in `ink`, which may be
 * replaced for a dark system theme.
 * @param {{ink?: string, darkInk?: string}} [options]
 * @returns {string}
 */
export function logoSvgText({ ink = '#171a24', darkInk = '#e8eaf2' } = {}) {
  return [
    `<svg xmlns="${SVG_NS}" viewBox="0 0 ${LOGO_SIZE} ${LOGO_SIZE}">`,
    `<style>.f{stroke:${ink}}@media (prefers-color-scheme:dark){.f{stroke:${darkInk}}}</style>`,
    `<path class="f" d="${LOGO_FRAME.d}" fill="none" stroke-width="${LOGO_FRAME.width}"`
      + ' stroke-linecap="round" stroke-linejoin="round"/>',
    `<circle cx="${LOGO_DOT.cx}" cy="${LOGO_DOT.cy}" r="${LOGO_DOT.r}" fill="${LOGO_PINK}"/>`,
    `<path d="${LOGO_STAR.d}" fill="${LOGO_PINK}"/>`,
    '</svg>',
    '',
  ].join('\n');
}
