// mine
user_pref("a.b", true);
  user_pref( 'browser.startup.homepage' , "x");
user_pref("browser.startup.page", 3);