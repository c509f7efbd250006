// The Settings view. It has no lead paragraph; for now it shows only its title row.

/** @returns {Array<Node>} the view's elements */
export function settingsView() {
  return [];
}
