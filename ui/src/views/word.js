// The Words view. For now it shows its lead paragraph under the title row.

import { el } from '../kit.js';
import { msg } from '../messages.js';

/** @returns {Array<Node>} the view's elements */
export function wordView() {
  return [el('p', { class: 'lead' }, msg('wordLead'))];
}
