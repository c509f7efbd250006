// The Morse view. For now it shows its lead paragraph under the title row.

import { el } from '../kit.js';
import { msg } from '../messages.js';

/** @returns {Array<Node>} the view's elements */
export function morseView() {
  return [el('p', { class: 'lead' }, msg('morseLead'))];
}

/**
 * Stops the Morse tone that is playing, if any; every render calls it. No
 * tone can play until the view's player exists, so there is nothing to stop yet.
 */
export function stopTone() {}
