// The Nicknames view. For now it shows its lead paragraph under the title row:
// the words-mode lead, or the lead of the stored random mode.

import { el } from '../kit.js';
import { msg } from '../messages.js';
import { record } from '../record.js';

/** @returns {Array<Node>} the view's elements */
export function nickView() {
  const mode = record.settings.forms.nick.mode;
  const random = typeof mode === 'string' && mode !== '' && mode !== 'words';
  return [el('p', { class: 'lead' }, msg(random ? `nmLead_${mode}` : 'nickLead'))];
}
